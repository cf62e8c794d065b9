// The program's file system over a scratch folder, for the fuzz targets whose readers find their
// files by name or identity in mounted archives.
#pragma once

#include <string>
#include <vector>

#include "platform/guid.h"
#include "tools/wdpack/wd_pack.h"

namespace vt_fuzz {

// Makes the program's file system once: settings and output folder in the scratch folder, no
// mount list.
void StartFileSystem();
// The engine path of the scratch folder of the file system.
const std::string& ScratchFolder();
// Packs the members into one archive with a known identity and mounts it in place of the one
// mounted before.
void MountMembers(const std::vector<CWdMember>& members);
// A member of these bytes under the name, with an identity and (when not 0) a kind of its own.
CWdMember IdentifiedMember(const std::string& name, const std::string& bytes, uint8_t identity,
                           uint32_t kind);
// The identity IdentifiedMember gives.
pal::Guid MemberIdentity(uint8_t identity);

}  // namespace vt_fuzz
