#pragma once
// Makes the DOS services use the drive map of a NATALGEN_DRIVES value for the life of the
// object, and puts the earlier map back afterwards.

#include <stdexcept>
#include <string>

#include "dos/drive_map.h"
#include "dos/host_start.h"

namespace natalgen::testing {

class ScopedDriveMap {
 public:
  explicit ScopedDriveMap(const std::string& value) : previous_(dos::ActiveDriveMap()) {
    dos::DriveMap map;
    std::string error;
    if (!dos::ParseDriveMap(value.c_str(), dos::HostDriveDefaults(), map, error))
      throw std::invalid_argument(error);
    dos::UseDriveMap(map);
  }
  ~ScopedDriveMap() { dos::UseDriveMap(previous_); }
  ScopedDriveMap(const ScopedDriveMap&) = delete;
  ScopedDriveMap& operator=(const ScopedDriveMap&) = delete;

 private:
  dos::DriveMap previous_;
};

}  // namespace natalgen::testing
