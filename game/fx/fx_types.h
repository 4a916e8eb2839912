#pragma once
// Registers the visual effect components so content can name them.
void RegisterFxTypes();
