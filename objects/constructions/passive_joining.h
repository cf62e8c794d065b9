// The joining tables of bridge and self-joining pieces: the connections a piece has by record
// index and heading quadrant, and the piece and quadrant for a wanted set of connections.
#pragma once

#include <cstdint>

// Connection mask bits toward the neighbouring cells.
enum JoinMaskBit : int { eJoinNorth = 1, eJoinEast = 2, eJoinSouth = 4, eJoinWest = 8 };

// Sides a bridge piece is joined on (and the land side of a bridge end's variant).
enum BridgeSide : int { eBridgeNorth = 0, eBridgeSouth = 1, eBridgeWest = 2, eBridgeEast = 3 };

struct CJoinPiece {
  int recordIndex;
  int quadrant;
};

constexpr int kAutoJoinPieces = 6;
constexpr int kBridgePieces = 7;

// The connections of a piece; -1 for a record index outside its table.
int AutoJoinOwnMask(int recordIndex, int quadrant);
int BridgeOwnMask(int recordIndex, int quadrant);
// The piece for a wanted mask (0..15); a bridge variant outside -1..3 is read as -1.
CJoinPiece AutoJoinPiece(int mask);
CJoinPiece BridgePiece(int mask, int variant);
// The mask bit of a bridge side.
int BridgeSideMask(BridgeSide side);
