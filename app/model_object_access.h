// The start-up step that lets the mesh drawing read world objects.
#pragma once

void InstallModelObjectAccess();
void RemoveModelObjectAccess();
