#pragma once

// The one transaction every call of the store runs in, for My rotors and the register alike: a
// read that sees one commit, or a write that makes the file a store of this format and commits all
// of its change or none.

#include <filesystem>
#include <functional>
#include <optional>

#include "rotorstore/StoreFile.h"
#include "rotorstore/StoreOutcome.h"
#include "rotorstore/StoreSchema.h"

namespace rotaglen::rotorstore {

// Opens the store for reading and begins a transaction, so that all that is read after it comes
// from one commit; gives what the file holds, nothing when there is no file.
Outcome<std::optional<Contents>> BeginReading(StoreFile& file);

// Runs `change` in one write transaction, begun IMMEDIATE, and commits it, or leaves the file as
// it was. `committed` then runs on the same connection, outside the transaction.
Status Write(const std::filesystem::path& path, const std::function<Status(StoreFile&)>& change,
             const std::function<Status(StoreFile&)>& committed = {});

} // namespace rotaglen::rotorstore
