#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"

/// Puts a translated phrase into the text element on its object, once the dictionary has
/// loaded. Until then (or without a dictionary) the element keeps its authored text.
class Sentences : public Component {
public:
    /// Translate when created.
    bool work = true;
    int idPhrase = 0;

    void Awake() override;
    /// Sets the element's text to phrase `idPhrase` in the interface language.
    void LoadPhrase();

private:
    Routine WaitForDictionary();
};
