#include "economy/GlobalVariables.h"

// Placeholder until the review request is built.
void GlobalVariables::ReviewCheck() {}
void GlobalVariables::OnReviewYesClick() {}
