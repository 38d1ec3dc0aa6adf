#include "economy/GlobalVariables.h"

// Placeholder until the catalogue lists are built.
void GlobalVariables::SetPropertyName() {}
void GlobalVariables::SetClickUpgradeName() {}
void GlobalVariables::SetVaultName() {}
