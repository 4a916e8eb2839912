/*
 * Declares the one call that registers the flow types and rules.
 */
#pragma once
void RegisterFlowTypes();
