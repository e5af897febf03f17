// The first vertex buffer of every program against hillmesh-export's raw file of the same
// degree and level: the viewer's own start-up over the real SDL window system (its generator
// included), with the recording graphics double keeping the filled bytes. Needs the X server;
// draws nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backends/recording/recording_graphics.h"
#include "model/degrees.h"
#include "viewer/frm_main.h"
#include "viewer/viewer_window.h"

namespace hillmesh {

namespace {

namespace fs = std::filesystem;

// Runs hillmesh-export with `args`; its exit status, -1 when it did not exit normally.
int RunExport(std::vector<std::string> args) {
  args.insert(args.begin(), HILLMESH_EXPORT_PROGRAM);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ExpectSameAsExport(const DegreeRow& row) {
  SCOPED_TRACE("degree " + std::to_string(row.Degree));
  RecordingGraphics graphics;
  std::string shown;
  {
    ViewerWindow viewer;
    ASSERT_TRUE(viewer.Start(row, graphics.Factory()));
    const std::vector<BYTE>* bytes =
        RecordingGraphics::BytesOf(viewer.App().Terrain.VertexBuffer.get());
    ASSERT_NE(bytes, nullptr) << "start-up made no vertex buffer";
    shown.assign(bytes->begin(), bytes->end());
  }

  const fs::path file =
      fs::path(HILLMESH_TEST_WORK_DIR) / ("d" + std::to_string(row.Degree) + ".raw");
  fs::create_directories(file.parent_path());
  ASSERT_EQ(RunExport({"--degree", std::to_string(row.Degree), "--lod",
                       std::to_string(row.StartLOD), "-o", file.string()}),
            0);
  const std::string written = ReadAll(file);
  EXPECT_EQ(written.size(), shown.size());
  EXPECT_TRUE(written == shown) << "the export tool writes another surface than the viewer shows";
}

TEST(FirstBuffer, EveryProgramShowsWhatTheExportToolWrites) {
  for (const DegreeRow& row : DegreeRows) ExpectSameAsExport(row);
}

}  // namespace

}  // namespace hillmesh
