// The demo data's programs: the campaign, its missions and the default unit scripts.
#include "tools/ecogen/programs.h"

#include "tools/ecogen/demo_programs.h"

std::vector<CEcoProgram> DemoPrograms() {
  std::vector<CEcoProgram> programs;
  AddCampaignPrograms(&programs);
  AddUnitPrograms(&programs);
  return programs;
}
