/*
 * Checks two error helpers against tables. ErrorDescription must give the run-time text for each
 * error number, and ErrorFromErrno must map host errno values to those numbers.
 */
#include "platform/status.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using platform::ErrorDescription;
using platform::ErrorFromErrno;

TEST(ErrorDescription, GivesTheRunTimeTexts) {
  const struct {
    int number;
    const char* text;
  } cases[] = {
      {52, "Bad file name or number"},
      {53, "File not found"},
      {57, "Device I/O error"},
      {61, "Disk full"},
      {68, "Device unavailable"},
      {70, "Permission denied"},
      {71, "Disk not ready"},
      {75, "Path/File access error"},
      {76, "Path not found"},
      {5, "Application-defined or object-defined error"},
      {1000, "Application-defined or object-defined error"},
  };
  // Numbers without their own text, such as 5 and 1000, get the generic application-defined text.
  for (const auto& c : cases) EXPECT_EQ(ErrorDescription(c.number), c.text) << c.number;
}

TEST(ErrorFromErrno, MapsHostErrorsToErrorNumbers) {
  const struct {
    int err;
    int number;
  } cases[] = {
      {0, 0},        {ENOENT, 53},       {EACCES, 70}, {EPERM, 70},  {EROFS, 70},
      {ENOSPC, 61},  {EDQUOT, 61},       {EEXIST, 75}, {EISDIR, 75}, {ENOTEMPTY, 75},
      {ENOTDIR, 76}, {ENAMETOOLONG, 52}, {EIO, 57},    {EFBIG, 57},  {ELOOP, 57},
  };
  // errno 0 maps to 0 for success. Several host errors share one number: EACCES, EPERM and EROFS
  // all give 70.
  for (const auto& c : cases) EXPECT_EQ(ErrorFromErrno(c.err), c.number) << "errno " << c.err;
}

}  // namespace
