// The short names a mounted file system keeps for a folder's entries: the
// names stored on a FAT disk (the vfat driver hands them out), or the DOS
// names ntfs-3g keeps on NTFS. Elsewhere there are none.
#pragma once

#include <map>
#include <optional>
#include <string>

class DiskShortNames {
  public:
    // `dirFd` is the open folder at `dirPath`; it is read, not kept.
    DiskShortNames(int dirFd, const std::string& dirPath);

    std::optional<std::string> Of(const std::string& longName) const;

  private:
    void ReadFatNames(int dirFd);

    std::string dirPath_;
    bool fat_ = false;
    bool ntfs3g_ = false;
    std::map<std::string, std::string> fatNames_;  // long name -> short name
};
