#include "economy/GlobalVariables.h"

// Placeholder until the screen text refresh is built.
void GlobalVariables::LanguageTextUpdate() {}
