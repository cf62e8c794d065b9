// The scene's view of the attached effects' trails.
#pragma once

void InstallEffectNodesLink();
void RemoveEffectNodesLink();
