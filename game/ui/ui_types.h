/*
 * Declares the call that registers the UI components and their content rules.
 */
#pragma once
void RegisterUiGameTypes();
