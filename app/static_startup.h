// The start-up before the entry point: one table of steps in their fixed order, each with the
// clean-up it leaves for the exit, which runs them in reverse.
#pragma once

struct CStartupStep {
  const char* name;
  void (*setUp)();    // null for a holder that starts empty
  void (*cleanUp)();  // null when the step leaves nothing to release
};

// The steps in their order; `count` gets their number.
const CStartupStep* StaticStartupSteps(int* count);

// Takes a step's clean-up once its set-up has run; in the program, atexit.
using CleanUpRegistrar = void (*)(void (*cleanUp)());

// Runs the set-ups in order, handing each clean-up to the registrar, and shows the splash
// between the steps. A step may end the process: a second copy ends at once without any
// clean-up, an incomplete installation through exit with the clean-ups registered so far.
void RunStartupSteps(const CStartupStep* steps, int count, CleanUpRegistrar registrar);

// The program's: the table with atexit as registrar.
void RunStaticStartup();

// The step of the file system: when neither settings root names an output folder, the user's
// data folder is written to the write root as "OutputDir" (the shipped settings serve every
// user of the machine and cannot name it), and its "Players" and "Banners" trees are mounted as
// a shipped mount list would name them. The output folder is made when missing.
void CreateProgramFileSystem();
