// The collector's scan of a FAT disk image: every file of the volume under
// its stored short name, with its stored date, time, size and attributes,
// as file found blocks; damaged entries as file not taken notes.
#pragma once

#include "suite/collect/fatimage/fat_volume.h"
#include "suite/collect/scan_sink.h"

// Scans the volume as drive `drive` into `sink` and writes the scan
// complete block. False when a block could not be written.
bool ScanImage(const FatVolume& volume, char drive, ScanSink& sink, const ScanProgress& progress);
