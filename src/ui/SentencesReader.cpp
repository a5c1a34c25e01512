/*
 * Keeps the message dictionary in memory and finds a phrase by line and column. Start loads the
 * text and splits it into lines; a line is split into columns at each lookup. The interface
 * language is kept in the "LanguageSelected" preference, which ChangeDefaultLanguage writes and
 * Translation reads when no language is given. The two test flags polled in Update exercise these
 * same methods.
 */
#include "ui/SentencesReader.h"

#include "platform/runtime/Debug.h"
#include "platform/runtime/StaticState.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Resources.h"
#include "ui/DictionaryFormat.h"

SentencesReader* SentencesReader::instance = nullptr;
EventHandler SentencesReader::OnLoadDictionary;

namespace {
// Subscribers are dropped along with the pointer: both are static and would outlast the components
// they refer to.
const bool registered = StaticState::Register([] {
    SentencesReader::instance = nullptr;
    SentencesReader::OnLoadDictionary.Clear();
});

constexpr const char* kResource = "Languages/GameMessages";
}  // namespace

void SentencesReader::Awake() { instance = this; }

void SentencesReader::Start() {
    DontDestroyOnLoad(this);
    LoadDictionary();
}

void SentencesReader::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void SentencesReader::Update() {
    if (testDictionary) {
        testDictionary = false;
        Debug::Log("Translation: " + Translation(idPhrase, idLanguage));
    }
    if (testModifyLanguage) {
        testModifyLanguage = false;
        ChangeDefaultLanguage(idLanguage);
    }
}

void SentencesReader::LoadDictionary() {
    textAsset = Resources::LoadText(kResource);
    if (!textAsset) {
        Debug::LogError("the dictionary {} could not be loaded: texts stay untranslated", kResource);
        return;
    }
    wordListArray = DictionaryFormat::SplitLines(*textAsset);
    wordList = wordListArray;
    Debug::Log("File is loaded");
    maxLanguageIndex = DictionaryFormat::LanguageCount(wordList);
    dictLoaded = true;
    // Raised last, because a handler such as LanguageSetter::SetLanguage calls
    // ChangeDefaultLanguage, which needs `dictLoaded` and `maxLanguageIndex`.
    NotifyLoadDictionary();
}

void SentencesReader::NotifyLoadDictionary() { OnLoadDictionary.Raise(); }

std::string SentencesReader::Translation(int idPhrase, int idLanguage) const {
    // Language 1 applies as long as no choice has been stored.
    if (idLanguage == -1) idLanguage = PlayerPrefs::GetInt("LanguageSelected", 1);
    if (idPhrase < 0 || idLanguage < 1) {
        Debug::LogError("no translation for phrase {} in language {}: ids start at 0, languages at 1", idPhrase,
                        idLanguage);
        // A negative phrase id gives empty text, like one past the end; a bad language gives
        // "Unknown", like a missing column.
        return idPhrase < 0 ? std::string() : std::string("Unknown");
    }
    if (static_cast<std::size_t>(idPhrase) >= wordList.size()) return {};
    // The label sits in column 0, so the language id is the column index: in "play|Play|Jugar"
    // language 2 is "Jugar".
    auto columns = DictionaryFormat::SplitColumns(DictionaryFormat::ReplaceLineBreakTokens(wordList[idPhrase]));
    if (static_cast<std::size_t>(idLanguage) >= columns.size()) return "Unknown";
    return std::move(columns[idLanguage]);
}

void SentencesReader::ChangeDefaultLanguage(int idLang) {
    if (!dictLoaded) {
        Debug::Log("No es posible cambiar el idioma. Diccionario no cargado.");
        return;
    }
    if (idLang < 1 || idLang > maxLanguageIndex) {
        Debug::Log("El archivo de traducciones no contiene el idioma de indice " + std::to_string(idLang));
        return;
    }
    idLanguage = idLang;
    PlayerPrefs::SetInt("LanguageSelected", idLang);
}
