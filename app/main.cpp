// Entry of the game program: the static start-up, then the entry point on the command line.
#include <string>

#include "app/static_startup.h"
#include "app/win_main.h"
#include "platform/messages.h"
#include "platform/thread.h"

int main(int argc, char** argv) {
  pal::SetThreadMathMode();
  // SIGINT and SIGTERM end the game as its own quit does, through the whole shutdown.
  pal::InstallQuitSignals();
  RunStaticStartup();
  // The command line without the program's name, its words separated by blanks.
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  // Returning runs the clean-ups of the static start-up, in reverse.
  return WinMain(commandLine.c_str(), pal::ShowCommand::kNormal);
}
