#pragma once
// Puts the game's models into the mesh library under the names content uses:
// Copter0..Copter7, Rotor0..Rotor7, Enemy, Boss, Obstacle, Barrel, Coin, HexTile,
// Building0..Building3, Tree0..Tree2, Bullet, BlobShadow, Gate, GateFrame, and
// the engine's primitives beside them.
void RegisterGameMeshes();
