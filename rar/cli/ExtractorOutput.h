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

// One extracted file while its data is written and checked; unless finished, it goes
// again. No file is seen under its name before it is whole: a free name is written in
// place; over an existing file the data goes into "<name>.rar-partial", renamed over the
// older file once whole, so the older file stays until then. On Windows either file is
// marked for deletion until then, so that a killed extractor leaves nothing either.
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
    bool marked_ = false;  // goes by itself when closed
    bool finished_ = false;
};

}  // namespace rar
