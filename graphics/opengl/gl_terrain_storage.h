// The OpenGL storage of the terrain batch store: memory blocks in the back end's holders.
#pragma once

class CTerrainBatchStorage;

CTerrainBatchStorage& OpenGLTerrainBatchStorage();
