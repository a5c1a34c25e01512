/*
 * The purse lives only in PlayerPrefs: with nothing stored, AddCurrency(500) reads the default
 * 100000 and stores 100500.
 */
#include "racing/race/PlayerData.h"

#include "platform/storage/PlayerPrefs.h"

namespace Tarvik {

int PlayerData::currency() { return PlayerPrefs::GetInt(currencyKey, startingCurrency); }

void PlayerData::setCurrency(int value) { PlayerPrefs::SetInt(currencyKey, value); }

void PlayerData::AddCurrency(int amount) { setCurrency(currency() + amount); }

}  // namespace Tarvik
