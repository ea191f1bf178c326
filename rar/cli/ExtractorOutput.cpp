#include "cli/ExtractorOutput.h"

#include "os/FileSystem.h"

namespace rar {

ExtractedFile::ExtractedFile(std::string target) : target_(std::move(target)) {
    file_ = os::File::createVanishing(target_);
    if (file_.isOpen()) return;
    partial_ = target_ + ".rar-partial";
    file_ = os::File::create(partial_);
}

ExtractedFile::~ExtractedFile() {
    if (!finished_) abandon();
}

void ExtractedFile::write(const std::uint8_t* data, std::size_t size) {
    if (!file_.write(data, size)) throw WriteFailure();
}

ExtractedFile::Finish ExtractedFile::finish(std::time_t modified) {
    if (modified != -1) file_.setModificationTime(modified);
    if (partial_.empty()) {
        // Closed with its mark on, it would go.
        if (!file_.keep()) return Finish::NotPlaced;
        finished_ = true;
        if (file_.close()) return Finish::Done;
        os::removeFile(target_);
        return Finish::WriteFailed;
    }
    if (!file_.close()) return Finish::WriteFailed;
    if (!os::renameReplacing(partial_, target_)) return Finish::NotPlaced;
    finished_ = true;
    return Finish::Done;
}

void ExtractedFile::abandon() {
    // A file under its final name still has its mark: closing it removes it.
    file_.close();
    if (!partial_.empty()) os::removeFile(partial_);
}

}  // namespace rar
