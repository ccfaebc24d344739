#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "rules/rules.h"
#include "support/test_support.h"

namespace rivlet {
namespace {

// Users learn what the program looks for from the README and the manual page, and the fuzzer
// from its dictionary: each keyword text and note of the rules table must stand in all three.

std::string sourceFile(std::string_view name) {
  return testing::readFileBytes(std::filesystem::path(RIVLET_SOURCE_DIR) / name);
}

// The manual page as it reads: the escapes of its texts undone.
std::string manualText() {
  std::string page = sourceFile("doc/rivlet.1");
  std::string text;
  for (std::size_t i = 0; i < page.size(); ++i) {
    if (page[i] != '\\' || i + 1 == page.size()) {
      text += page[i];
      continue;
    }
    const char next = page[i + 1];
    if (next == '-' || next == 'e') {
      text += next == 'e' ? '\\' : '-';
      ++i;
    } else if (next == '&') {
      ++i;
    } else if (next == 'f' && i + 2 < page.size()) {
      i += 2;  // a font change
    } else {
      text += page[i];
    }
  }
  return text;
}

// `text` between `before` and `after` (built by appending: GCC 12 warns falsely of an overlap
// in "x" + std::string).
std::string between(std::string_view before, std::string_view text, std::string_view after) {
  std::string out(before);
  out.append(text).append(after);
  return out;
}

struct Texts {
  std::vector<std::string_view> keywords;  // the texts searched for
  std::vector<std::string_view> notes;     // the notes of the report
};

Texts rulesTexts() {
  Texts texts;
  for (const rules::DispatchRow& row : rules::kDispatchRows) {
    for (const std::string_view keyword : row.forms.all()) {
      if (!keyword.empty()) texts.keywords.push_back(keyword);
    }
  }
  for (const rules::InvestigationRow& row : rules::kInvestigationRows) {
    for (const std::string_view search : row.forms.all()) {
      if (!search.empty()) texts.keywords.push_back(search);
    }
    texts.notes.push_back(row.note);
  }
  return texts;
}

TEST(DocsInStep, TheReadmeNamesEveryKeywordAndNote) {
  const std::string readme = sourceFile("README.md");
  const Texts texts = rulesTexts();
  for (const std::string_view text : texts.keywords) {
    EXPECT_NE(readme.find(between("`", text, "`")), std::string::npos) << text;
  }
  for (const std::string_view note : texts.notes) {
    EXPECT_NE(readme.find(between("`", note, "`")), std::string::npos) << note;
  }
}

TEST(DocsInStep, TheManualPageNamesEveryKeywordAndNote) {
  const std::string manual = manualText();
  const Texts texts = rulesTexts();
  for (const std::string_view text : texts.keywords) {
    EXPECT_NE(manual.find(text), std::string::npos) << text;
  }
  for (const std::string_view note : texts.notes) {
    EXPECT_NE(manual.find(note), std::string::npos) << note;
  }
}

TEST(DocsInStep, TheFuzzDictionaryHoldsEveryKeyword) {
  const std::string dictionary = sourceFile("fuzz/rivlet.dict");
  for (const std::string_view text : rulesTexts().keywords) {
    EXPECT_NE(dictionary.find(between("=\"", text, "\"\n")), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace rivlet
