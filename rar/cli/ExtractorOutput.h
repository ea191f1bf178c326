#pragma once
#include <ctime>
#include <stdexcept>
#include <string>

#include "os/File.h"
#include "streams/DataSink.h"

namespace rar {

// The file system refused a write of extracted data.
struct WriteFailure : std::runtime_error {
    WriteFailure() : std::runtime_error("write failed") {}
};

// One extracted file while its data is written and checked. No file of its name is seen
// before it is whole: a new name is written in place, marked to vanish (so a failure or a
// killed process leaves nothing there); over an existing file, or where the system has no
// such mark, the data goes into "<name>.rar-partial", renamed over the older file only
// once whole, so the older file stays until then. Unless finished, the file goes again.
class ExtractedFile : public DataSink {
public:
    explicit ExtractedFile(std::string target);
    ~ExtractedFile() override;
    ExtractedFile(const ExtractedFile&) = delete;
    ExtractedFile& operator=(const ExtractedFile&) = delete;

    bool isOpen() const { return file_.isOpen(); }
    // Throws WriteFailure.
    void write(const std::uint8_t* data, std::size_t size) override;

    enum class Finish { Done, WriteFailed, NotPlaced };
    // After the data's check: the file gets its modification time (-1: none) and stays
    // under its final name.
    Finish finish(std::time_t modified);

private:
    void abandon();

    std::string target_;
    std::string partial_;  // empty while the file is written under its final name
    os::File file_;
    bool finished_ = false;
};

}  // namespace rar
