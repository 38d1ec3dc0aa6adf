#include "economy/GlobalVariables.h"

// The floating numbers and the moving bonus come later in the order of building; until then
// these steps do nothing.
void GlobalVariables::NumbersAppear(double MoneyLocal, bool BigNumbers) {
  (void)MoneyLocal;
  (void)BigNumbers;
}
void GlobalVariables::OnClickOnBonus() {}
