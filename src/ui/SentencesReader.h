#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

#include <optional>
#include <string>
#include <vector>

/// The message dictionary: loads "Languages/GameMessages" once when it starts and answers
/// every translated text. Lives for the whole run.
class SentencesReader : public Component {
public:
    static SentencesReader* instance;
    /// Raised once the dictionary is loaded.
    static EventHandler OnLoadDictionary;

    bool testModifyLanguage = false;
    bool testDictionary = false;
    int idPhrase = 0;
    /// The interface language once a change was applied (1 English, 2 Spanish).
    int idLanguage = 1;
    std::vector<std::string> wordList;
    std::vector<std::string> wordListArray;
    std::optional<std::string> textAsset;
    std::string category;
    bool dictLoaded = false;
    int maxLanguageIndex = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Phrase `idPhrase` in language `idLanguage` (-1: the stored interface language); empty
    /// past the end of the dictionary, "Unknown" when the line lacks that language.
    std::string Translation(int idPhrase, int idLanguage = -1) const;
    /// Switches the interface language when the dictionary offers it.
    void ChangeDefaultLanguage(int idLang);
    /// Loads and splits the dictionary, then raises OnLoadDictionary; logs an error without it.
    void LoadDictionary();
    void NotifyLoadDictionary();
};
