// tests/engine/io/mps_kit.h — a fresh engine for the MPS reader tests, model
// files written from text, and what a read leaves.
#pragma once

#include <string>
#include <vector>

namespace mpskit {

// A fresh engine (orbe_test::fresh_engine) with the log captured from
// standard output, the message and statistics files named in the working
// directory, xlpmip 0 (integer models sized as LPs).
void fresh();
// Lines written to standard output (the log) since fresh().
const std::vector<std::string>& log_lines();
// Writes `text` to the file `name` (no line end is added) and makes it the
// model file.
void model_file(const std::string& name, const std::string& text);
// fresh(), the model file "model.mps" from `text`, then xconv; xrtcod.
int read_text(const std::string& text, int nwcon = 0);
// The message lines of the last failure as the message writer builds them
// (xwrmsg), trailing blanks removed.
std::pair<std::string, std::string> message_lines();
// Name of variable j from the name store, trailing blanks kept.
std::string stored_name(int j);
// Text lines joined with "\n" and a final line end.
std::string lines(const std::vector<std::string>& v);
// A fixed-field record: fields at columns 2, 5, 15, 25, 40, 50 (empty fields blank).
std::string fixed(const std::string& f1, const std::string& f2, const std::string& f3 = "",
                  const std::string& f4 = "", const std::string& f5 = "", const std::string& f6 = "");

}  // namespace mpskit
