#pragma once

#include <string>

// The four zones of the playfield that a circle must visit during one hold. Both gesture
// controllers keep their own flags; a zone's report sets the matching one, and any other
// text sets none.
inline void MarkZone(const std::string& zone, bool& RU, bool& RD, bool& LD, bool& LU) {
  if (zone == "RU")
    RU = true;
  else if (zone == "RD")
    RD = true;
  else if (zone == "LD")
    LD = true;
  else if (zone == "LU")
    LU = true;
}
