/*
 * Writes one translated phrase into the Text on the same object. Awake starts a coroutine that
 * checks once a frame for a loaded dictionary and then calls LoadPhrase, which does the lookup.
 */
#include "ui/Sentences.h"

#include "platform/runtime/Debug.h"
#include "platform/runtime/WaitForEndOfFrame.h"
#include "platform/uikit/Text.h"
#include "ui/SentencesReader.h"

void Sentences::Awake() {
    if (work) StartCoroutine(WaitForDictionary());
}

// The second loop tests `instance` again because the reader can be destroyed between frames;
// without a loaded dictionary the wait simply goes on.
Routine Sentences::WaitForDictionary() {
    while (!SentencesReader::instance) co_await WaitForEndOfFrame{};
    while (!SentencesReader::instance || !SentencesReader::instance->dictLoaded) co_await WaitForEndOfFrame{};
    LoadPhrase();
}

void Sentences::LoadPhrase() {
    if (!SentencesReader::instance) return;
    if (Text* text = GetComponent<Text>()) {
        text->setText(SentencesReader::instance->Translation(idPhrase));
        return;
    }
    Debug::LogWarning("Sentences on '{}' has no text element to translate", name());
}
