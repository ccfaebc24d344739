// The program started with its standard streams closed, as a careless script can start it.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "e2e/e2e_support.h"

namespace rivlet::e2e {
namespace {

// Runs the program with standard input and output closed (standard error kept) and gives its
// exit status.
int runWithClosedStreams(const Sandbox& sandbox, const std::vector<std::string>& arguments) {
  const std::string program = sandbox.programPath().string();
  const std::string folder = sandbox.dir().string();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(STDIN_FILENO);
    ::close(STDOUT_FILENO);
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Closed stream numbers would go to the first files opened: the console's text must not land
// in the target.
TEST(StandardStreams, ClosedConsoleTextNeverReachesTheTarget) {
  const Sandbox sandbox;
  std::string listing;
  for (int i = 1; i <= 20000; ++i) listing += std::to_string(i) + " CLS\r\n";
  sandbox.writeFile("SOURCE.BA", listing);
  sandbox.writeTable("1,2,x\r\n");
  EXPECT_EQ(runWithClosedStreams(sandbox, {"SOURCE.BA", "TARGET.BA"}), 0);
  EXPECT_EQ(sandbox.readFile("SOURCE.BA"), listing);
  expectSameBytes("the target", listing, sandbox.readFile("TARGET.BA"));
}

}  // namespace
}  // namespace rivlet::e2e
