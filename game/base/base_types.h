/*
 * Declares the call that registers the base's components and content rules.
 */
#pragma once
void RegisterBaseTypes();
