// The body of the disk image fuzz target: the bytes are an image file.
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzBodies.h"
#include "FuzzFiles.h"
#include "cli/Cli.h"
#include "source/Containers.h"

namespace merovin::fuzz {

void ImageBody(const std::uint8_t* data, std::size_t size) {
  // Each input is a new image over the same file: nothing of the last one's
  // mount may answer for it.
  source::ForgetContainers();
  const std::string image = WriteScratchFile("image.img", data, size);
  std::ostringstream out, err;
  RunCli({"images", image, "--format", "json"}, out, err);
  // Every database the listing names is checked, and a path in the first
  // volumes whether or not one was found there.
  std::vector<std::string> paths = {image + "/p1/Recorder", image + "/fs/Recorder"};
  const nlohmann::json listed = nlohmann::json::parse(out.str(), nullptr, false);
  if (listed.is_object() && listed.contains("volumes") && listed["volumes"].is_array())
    for (const nlohmann::json& volume : listed["volumes"])
      if (volume.is_object() && volume.contains("databases") && volume["databases"].is_array())
        for (const nlohmann::json& database : volume["databases"])
          if (database.is_string() && paths.size() < 6) paths.push_back(database.get<std::string>());
  for (const std::string& path : paths) {
    std::ostringstream checkOut, checkErr;
    RunCli({"check", path, "--format", "json"}, checkOut, checkErr);
  }
  source::ForgetContainers();
}

}  // namespace merovin::fuzz
