/*
 * Hides the hint at start once closing it has stored 1 under "ClosedPopUp"; an unwritten key
 * counts as 0.
 */
#include "inrace/CheckControlPopUp.h"

#include "platform/runtime/GameObject.h"
#include "platform/storage/PlayerPrefs.h"

void CheckControlPopUp::Start() {
    if (PlayerPrefs::GetInt("ClosedPopUp", 0) == 1) gameObject()->SetActive(false);
}

void CheckControlPopUp::Close() {
    PlayerPrefs::SetInt("ClosedPopUp", 1);
    gameObject()->SetActive(false);
}
