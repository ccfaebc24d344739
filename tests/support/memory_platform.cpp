/*
 * Keeps files as shared entries in a map and turns the settings on a MemoryFile into the faults
 * and stream behaviour a run sees. Lookups go through a normalised key, so different spellings of
 * a path reach one entry. Opening for reading copies the bytes into the stream, while opening for
 * writing gives a stream that changes the entry directly. That stream also carries the old bytes
 * for a later restore, and the file system must outlive it.
 */
#include "support/memory_platform.h"

#include <algorithm>
#include <cstring>

#include "primitives/fault.h"

namespace rivlet {

namespace {

class MemoryInput final : public InputStream {
 public:
  // The count covers all passes, so 3 leaves 2 after the first. Empty data gets none, which spares
  // read from stepping through passes that give no bytes.
  MemoryInput(std::string data, std::size_t repeats)
      : data_(std::move(data)), repeatsLeft_(data_.empty() ? 0 : repeats - 1) {}
  // Continues across passes, so a short count means the end: "abc" given twice and read 5 at a
  // time yields "abcab", then "c", then nothing.
  std::size_t read(char* buffer, std::size_t size) override {
    std::size_t given = 0;
    while (given < size) {
      if (position_ == data_.size()) {
        if (repeatsLeft_ == 0) break;
        --repeatsLeft_;
        position_ = 0;
      }
      const std::size_t n = std::min(size - given, data_.size() - position_);
      std::memcpy(buffer + given, data_.data() + position_, n);
      position_ += n;
      given += n;
    }
    return given;
  }

 private:
  std::string data_;
  std::size_t repeatsLeft_;
  std::size_t position_ = 0;
};

class MemoryOutput final : public OutputStream {
 public:
  // The entry must exist before this runs, which openWrite ensures, because file_ is bound to it
  // here.
  MemoryOutput(MemoryFileSystem& files, std::string name, std::optional<std::string> old)
      : files_(files), name_(std::move(name)), old_(std::move(old)), file_(*files.find(name_)) {}
  void write(const char* data, std::size_t size) override {
    if (file_.capacity && file_.data.size() + size > *file_.capacity) {
      // Stores what still fits before failing: with capacity 10 and 7 bytes held, a write of 5
      // keeps 3. The min stops the subtraction from wrapping when the file is already over its
      // capacity.
      file_.data.append(data, *file_.capacity - std::min(*file_.capacity, file_.data.size()));
      throw Fault(fault_code::kAccessError);
    }
    file_.data.append(data, size);
  }
  void close() override {
    if (file_.failOnClose) throw Fault(fault_code::kAccessError);
  }
  void discard() override {
    // The saved bytes are moved out, so they can be restored once.
    if (old_) {
      file_.data = std::move(*old_);
    } else {
      files_.remove(name_);
    }
  }
  void abandon() override {
    if (old_) file_.data = std::move(*old_);
  }

 private:
  MemoryFileSystem& files_;
  std::string name_;
  std::optional<std::string> old_;  // none when the opening created the file
  MemoryFile& file_;
};

}  // namespace

// Both "./a//b/" and "/a/b" give "a/b"; ".." stays as an ordinary part, and "/" gives the empty
// key.
std::string MemoryFileSystem::key(const std::string& name) {
  // Path parts joined by single slashes, without "." parts.
  std::string out;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t slash = name.find('/', start);
    if (slash == std::string::npos) slash = name.size();
    const std::string_view part(name.data() + start, slash - start);
    if (!part.empty() && part != ".") {
      if (!out.empty()) out.push_back('/');
      out.append(part);
    }
    start = slash + 1;
  }
  return out;
}

bool MemoryFileSystem::directoryExists(const std::string& k) const {
  const auto slash = k.rfind('/');
  // A key without a slash lies in the root, which needs no entry. For "a/b/c" the lookup is for
  // "a/b" alone.
  if (slash == std::string::npos || slash == 0) return true;
  const auto it = entries_.find(k.substr(0, slash));
  return it != entries_.end() && it->second->file.directory;
}

MemoryFileSystem::Entry* MemoryFileSystem::entry(const std::string& name) {
  const auto it = entries_.find(key(name));
  return it == entries_.end() ? nullptr : it->second.get();
}

MemoryFile& MemoryFileSystem::add(const std::string& name, std::string data) {
  auto e = std::make_shared<Entry>();
  e->file.data = std::move(data);
  e->inode = nextInode_++;
  MemoryFile& file = e->file;
  // Replaces the name's previous entry, while other links to that one keep it alive.
  entries_[key(name)] = std::move(e);
  return file;
}

MemoryFile& MemoryFileSystem::addLink(const std::string& name, const std::string& existing) {
  // Throws std::out_of_range when the existing name is absent.
  std::shared_ptr<Entry> e = entries_.at(key(existing));
  entries_[key(name)] = e;
  return e->file;
}

MemoryFile& MemoryFileSystem::addDirectory(const std::string& name) {
  MemoryFile& file = add(name);
  file.directory = true;
  return file;
}

MemoryFile* MemoryFileSystem::find(const std::string& name) {
  Entry* e = entry(name);
  return e ? &e->file : nullptr;
}

std::optional<std::string> MemoryFileSystem::contents(const std::string& name) {
  const MemoryFile* file = find(name);
  if (!file) return std::nullopt;
  return file->data;
}

void MemoryFileSystem::remove(const std::string& name) { entries_.erase(key(name)); }

std::unique_ptr<InputStream> MemoryFileSystem::openRead(const std::string& name,
                                                       ReadableKinds kinds) {
  const std::string k = key(name);
  Entry* e = entry(name);
  if (!e || e->file.brokenLink) {
    throw Fault(directoryExists(k) ? fault_code::kFileNotFound : fault_code::kPathNotFound);
  }
  // Counted before the fault test, so with openReadFaultFrom at 2 the first opening passes and the
  // second raises the fault.
  ++e->file.readOpenings;
  if (e->file.openReadFault != 0 && e->file.readOpenings >= e->file.openReadFaultFrom) {
    throw Fault(e->file.openReadFault);
  }
  if (e->file.directory) throw Fault(fault_code::kPermissionDenied);
  if (e->file.special && kinds == ReadableKinds::kRegularOnly) {
    throw Fault(fault_code::kPermissionDenied);
  }
  return std::make_unique<MemoryInput>(e->file.data, e->file.repeats);
}

std::unique_ptr<OutputStream> MemoryFileSystem::openWrite(const std::string& name) {
  const std::string k = key(name);
  Entry* e = entry(name);
  std::optional<std::string> old;
  if (e && e->file.brokenLink) throw Fault(fault_code::kFileNotFound);
  if (!e) {
    if (k.empty()) throw Fault(fault_code::kFileNotFound);
    if (!directoryExists(k)) throw Fault(fault_code::kPathNotFound);
    add(name);
    e = entry(name);
  } else {
    // Both refusals come before the bytes are moved out, so a refused opening leaves the file's
    // contents intact.
    if (e->file.openWriteFault != 0) throw Fault(e->file.openWriteFault);
    if (e->file.directory) throw Fault(fault_code::kPermissionDenied);
    old = std::move(e->file.data);
  }
  // A moved-from string has unspecified contents, so it is emptied explicitly.
  e->file.data.clear();
  return std::make_unique<MemoryOutput>(*this, k, std::move(old));
}

std::optional<FileIdentity> MemoryFileSystem::identify(const std::string& name) {
  const Entry* e = entry(name);
  if (!e) return std::nullopt;
  // Links share one entry, so their names give equal identities.
  return FileIdentity{1, e->inode};
}

NameKind MemoryFileSystem::nameKind(const std::string& name) {
  const Entry* e = entry(name);
  if (!e) return NameKind::kMissing;
  if (e->file.directory) return NameKind::kDirectory;
  if (e->file.brokenLink) return NameKind::kBrokenLink;
  if (e->file.special) return NameKind::kOther;
  return NameKind::kRegularFile;
}

std::string MemoryFileSystem::absolutePath(const std::string& name) {
  std::string path(1, '/');
  path += key(name);
  return path;
}

}  // namespace rivlet
