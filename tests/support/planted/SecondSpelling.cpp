// A source that spells a saved key a second time, for the self-test of check_saved_keys: it
// is never built. Only the literal below is a fault; the key in this comment ("Money"), the
// character literals, the separated number and the longer texts are not.

#include <cstdint>
#include <string>

#include "platform/Services.h"

int32_t DiamondsOfTheSave() {
  char quote = '"';
  int64_t many = 16'777'216;
  std::string longer = std::string("Diamonds") + quote + "MoneyInVault:" + std::to_string(many);
  return platform::Env().prefs->GetInt("Diamond") + static_cast<int32_t>(longer.size());
}
