#pragma once
// Registers the combat component and record types so content can name them.
void RegisterCombatTypes();
