/*
 * Collects error and exception log lines through a sink for as long as the object lives. When a
 * window run fails to start, they go to the given shower or, without one, to the desktop's message
 * box.
 */
#include "app/StartFailureReport.h"

#include "app/Version.h"
#include "engine/render/ErrorBox.h"
#include "engine/util/Log.h"

namespace app {

StartFailureReport::StartFailureReport(Shower shower) : shower_(std::move(shower)) {
    sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error || level == engine::LogLevel::Exception) {
            text_.append(line).append("\n");
        }
    });
}

StartFailureReport::~StartFailureReport() {
    // The sink's lambda holds this, so it must not outlive the object.
    engine::Log::RemoveSink(sink_);
}

void StartFailureReport::Failed(bool window) {
    if (!window) {
        return;
    }
    const std::string title = std::string(kGameName) + " could not start";
    const std::string text = text_.empty() ? std::string("The game could not start; see its log.") : text_;
    if (shower_) {
        shower_(title, text);
    } else if (!engine::ErrorBox::Show(title, text)) {
        engine::Log::Info("no desktop to show why the game could not start; the reason is above");
    }
}

}  // namespace app
