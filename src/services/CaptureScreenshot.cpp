/*
 * Checks the `capture` flag every frame and, when it is set, saves one screenshot to the
 * persistent data folder and logs how it went.
 */
#include "services/CaptureScreenshot.h"

#include "platform/render/ScreenCapture.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Debug.h"
#include "platform/storage/Application.h"
#include "platform/storage/FileStore.h"

std::string CaptureScreenshot::FileName() const {
    // A fixed, file-safe form: the locale's date text can hold "/" and ":".
    return (captureName.empty() ? DateTime::Now().ToFileSafeString() : captureName) + ".png";
}

void CaptureScreenshot::Update() {
    if (!capture) return;
    // Cleared before the attempt, so a failing capture is not repeated every frame.
    capture = false;
    const std::string fileName = FileName();
    const std::string path = Application::persistentDataPath() + "/" + fileName;
    std::string error;
    // A reported success is not enough, the file must exist too; `error` can then be empty, hence
    // the substitute text below.
    if (!ScreenCapture::CaptureScreenshot(path, error) || !FileStore::Exists(path)) {
        Debug::LogError("Captura {} no guardada: {}", path, error.empty() ? "no file was written" : error);
        return;
    }
    Debug::Log("Captura " + fileName + " guardada.");
}
