#pragma once
// Registers the squad's component and record types so content can name them.
void RegisterSquadTypes();
