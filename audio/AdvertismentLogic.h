#pragma once

// Rewarded adverts. So far only the amount that the double-money advert pays exists: the vault
// writes it whenever it credits the time away; the advert controller grows around it.
class AdvertismentLogic {
 public:
  static inline double MoneyHaveEarnedFromExit = 0;
};
