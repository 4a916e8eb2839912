#pragma once
// Registers every game component and record type so content can name them.
void RegisterGameTypes();
