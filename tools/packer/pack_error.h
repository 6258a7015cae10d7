#pragma once
// Every problem the packer reports: the message names the file and what is wrong.

#include <stdexcept>

namespace pack {

struct PackError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace pack
