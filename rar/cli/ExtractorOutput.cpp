#include "cli/ExtractorOutput.h"

#include "os/FileSystem.h"

namespace rar {

ExtractedFile::ExtractedFile(std::string target) : target_(std::move(target)) {
    file_ = os::File::createVanishing(target_);
    if (!file_.isOpen()) {
        partial_ = target_ + ".rar-partial";
        file_ = os::File::createVanishing(partial_, true);
    }
    marked_ = file_.isOpen();
    if (!marked_) file_ = os::File::create(partial_);
}

ExtractedFile::~ExtractedFile() {
    if (!finished_) abandon();
}

void ExtractedFile::write(const std::uint8_t* data, std::size_t size) {
    if (!file_.write(data, size)) throw WriteFailure();
}

ExtractedFile::Finish ExtractedFile::finish(std::time_t modified) {
    if (modified != -1) file_.setModificationTime(modified);
    if (marked_) {
        if (!file_.keep()) return Finish::NotPlaced;
        marked_ = false;
    }
    if (partial_.empty()) {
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
    // A marked file goes as it is closed.
    file_.close();
    if (!marked_ && !partial_.empty()) os::removeFile(partial_);
}

}  // namespace rar
