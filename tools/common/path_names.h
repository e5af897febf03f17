// The parts of a path that the tools name files by: its folder, its last component, and a
// sibling's path. Works on the text alone: touches no file and follows no link.
#pragma once

#include <string>

namespace hillmesh {

// The folder that holds `path`'s last component: "." for a bare name, "/" for one at the root.
std::string FolderOf(const std::string& path);
// The last component of `path` ("mesh.obj" of "out/mesh.obj").
std::string FileName(const std::string& path);
// `name` in the folder of `path`, written as `path` writes it: "out/" + name, or name alone
// for a bare `path`.
std::string Beside(const std::string& path, const std::string& name);

}  // namespace hillmesh
