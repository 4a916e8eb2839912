#pragma once
// Registers the track pieces' component types so content can name them.
void RegisterTrackTypes();
