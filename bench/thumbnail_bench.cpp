// What a list thumbnail costs: the whole program answering /ShowImg for a
// 2000 x 1500 JPEG stored in a SQLite database, scaled into 200 x 200 and
// sent as JPEG, for a logged-in visitor. Runs interleaved with a bare
// "hello" CGI built with the same flags and prints both medians, so that the
// picture's own share shows beside the start-up floor.
//
//   thumbnail_bench BUILD_DIR [RUNS]   (BUILD_DIR holds tessaro.cgi,
//                                       tessaro-admin and bench/hello_cgi)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cgi_bench_support.h"
#include "context/jpeg_codec.h"
#include "context/picture_formats.h"
#include "context/rgb_image.h"

namespace {

using namespace tessaro::bench;

using namespace tessaro;

// The blob clause has a %s column slot and a :PID parameter; the request below passes IMGF=photo
// and PID=1, the only column and row that pictures.db gets. NoCreat=1 means the database must
// already exist, so main creates it before any request.
const char* const kPortalXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<TessaroModel Format="1"><Definitions>
<Connection CommandTimeout="30" R_ConnectionString="Driver=SQLite3;Database=pictures.db;NoCreat=1" RW_ConnectionString="" SupportsCatalogs="False"/>
<ApplicationTypes ElementClass="TApplicationType" Count="1"><ApplicationType>
<InstanceID>{11111111-0000-0000-0000-000000000001}</InstanceID><TypeName>Bench</TypeName>
<ApplicationRoles ElementClass="TApplicationRole" Count="1"><ApplicationRole>
<InstanceID>{22222222-0000-0000-0000-000000000001}</InstanceID>
<detApplicationTypeID>{11111111-0000-0000-0000-000000000001}</detApplicationTypeID><RoleName>Bench</RoleName>
<EvidenceItems ElementClass="TEvidenceItem" Count="1"><EvidenceItem>
<InstanceID>{33333333-0000-0000-0000-000000000001}</InstanceID>
<detApplicationRoleID>{22222222-0000-0000-0000-000000000001}</detApplicationRoleID><EvidenceName>Pictures</EvidenceName>
<ParametrizedSelectClause Count="1"><Item0>select id, photo from pictures</Item0></ParametrizedSelectClause>
<BlobSelectClause Count="1"><Item0>select %s from pictures where id = :PID</Item0></BlobSelectClause>
</EvidenceItem></EvidenceItems></ApplicationRole></ApplicationRoles></ApplicationType></ApplicationTypes></Definitions>
<UserData><Connection CommandTimeout="30" R_ConnectionString="Driver=SQLite3;Database=pictures.db;NoCreat=1" RW_ConnectionString=""/>
<UserAccounts ElementClass="TUserAccount" Count="1"><UserAccount>
<InstanceID>{44444444-0000-0000-0000-000000000001}</InstanceID><Username>bench</Username><Password>bench</Password>
<detApplicationRoleID>{22222222-0000-0000-0000-000000000001}</detApplicationRoleID></UserAccount></UserAccounts>
</UserData></TessaroModel>
)";

// A picture with the detail of a photograph: smooth gradients under fine
// noise, so that its JPEG is of a camera's size and costs a camera's decoding.
TRgbImage Photo(int width, int height) {
  // A fixed seed makes the same picture on every run, so the JPEG's size and decoding cost stay
  // comparable between runs.
  TRgbImage image;
  image.Width = width;
  image.Height = height;
  // Three bytes per pixel, row by row; the size_t cast keeps width * height * 3 from overflowing
  // int for large pictures.
  image.Pixels.resize(static_cast<size_t>(width) * height * 3);
  uint32_t seed = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // A linear congruential step; seed >> 27 keeps the top five bits, 0 to 31, so the noise runs
      // from -16 to 15.
      seed = seed * 1664525 + 1013904223;
      const int noise = static_cast<int>(seed >> 27) - 16;
      uint8_t* p = &image.Pixels[(static_cast<size_t>(y) * width + x) * 3];
      // Red rises from left to right and green from top to bottom, e.g. x = 1000 of 2000 gives 127
      // before noise.
      p[0] = static_cast<uint8_t>(std::clamp(x * 255 / width + noise, 0, 255));
      p[1] = static_cast<uint8_t>(std::clamp(y * 255 / height + noise, 0, 255));
      // Blue alternates between 40 and 200 in a checkerboard of 50-pixel squares.
      p[2] = static_cast<uint8_t>(std::clamp(((x / 50 + y / 50) % 2) * 160 + noise + 40, 0, 255));
    }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s BUILD_DIR [RUNS]\n", argv[0]);
    return 2;
  }
  const std::string build = std::filesystem::absolute(argv[1]).string();
  // At least one run, so Median never gets an empty vector.
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
  // MakePortalFolder also changes into the folder, so photo.jpg and pictures.db below land inside
  // it.
  const std::string dir = MakePortalFolder(build, "thumb", kPortalXml);
  const std::string program = dir + "/tessaro.cgi", hello = dir + "/hello.cgi";
  // Copied beside tessaro.cgi so that both programs are started from files written the same way.
  std::filesystem::copy_file(build + "/bench/hello_cgi", hello);
  const std::string photo = EncodeJpeg(Photo(2000, 1500));
  Write(dir + "/photo.jpg", photo);
  // readfile is the sqlite3 shell's function that loads a file's bytes as a blob.
  Run("sqlite3 pictures.db \"create table pictures (id integer primary key, photo blob); "
      "insert into pictures values (1, readfile('photo.jpg'));\"");
  const std::vector<std::string> common = CommonEnvironment(dir);
  const std::string session = kBenchSession;
  // The login happens once, before any timing; every later request carries the session cookie
  // together with the user cookie.
  const std::string user_cookie = LogInBenchAccount(program, dir);

  std::vector<std::string> env = common;
  env.insert(env.end(),
             {"REQUEST_METHOD=GET", "PATH_INFO=/ShowImg", "HTTP_COOKIE=" + session + "; " + user_cookie,
              "QUERY_STRING=ID=%7B33333333-0000-0000-0000-000000000001%7D&PID=1&IMGW=200&IMGH=200&IMGF=photo"});
  // One untimed run whose answer is saved so it can be checked.
  RunCgi(program, env, "/dev/null", dir + "/out.bin");
  const std::string answer = ReadWhole(dir + "/out.bin");
  // The headers end at the first blank line; the body starts four bytes after it.
  const size_t body = answer.find("\r\n\r\n");
  std::optional<TRgbImage> thumbnail =
      body == std::string::npos ? std::nullopt : DecodeJpeg(std::string_view(answer).substr(body + 4));
  // A 2000 x 1500 picture fitted into a 200 x 200 box keeps its 4:3 shape, so the expected
  // thumbnail is 200 wide and 150 high.
  if (!thumbnail || thumbnail->Width != 200 || thumbnail->Height != 150) {
    std::fprintf(stderr, "unexpected answer:\n%s\n", answer.substr(0, 400).c_str());
    return 1;
  }
  std::vector<double> portal, bare;
  // Five warm-up runs that are not recorded.
  for (int i = 0; i < 5; ++i) RunCgi(program, env, "/dev/null", "/dev/null").ms;
  // Alternating the two programs makes any drift in the machine's speed affect both medians alike.
  for (int i = 0; i < runs; ++i) {
    portal.push_back(RunCgi(program, env, "/dev/null", "/dev/null").ms);
    bare.push_back(RunCgi(hello, env, "/dev/null", "/dev/null").ms);
  }
  std::printf("thumbnail: /ShowImg, %zu-byte 2000x1500 JPEG into 200x200  median %.3f ms over %d runs\n", photo.size(),
              Median(portal), runs);
  std::printf("thumbnail: bare hello CGI (same flags)                      median %.3f ms\n", Median(bare));
  // The picture's own work, in this process: decoding into the box and
  // encoding the thumbnail.
  std::vector<double> work;
  // Timed inside this process, without a process start, to show what the picture's work alone
  // costs.
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    std::optional<TRgbImage> fitted = DecodePictureIntoBox(photo, 200, 200);
    // A failed decode or an empty encoding ends the benchmark with status 1.
    if (!fitted || EncodeJpeg(*fitted).empty()) return 1;
    work.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::printf("thumbnail: of which decoding into the box and encoding         median %.3f ms\n", Median(work));
  std::printf("thumbnail: goal under 15 ms per request\n");
  // Removes the whole portal folder, including the database, the picture and the copied programs.
  Run("rm -rf '" + dir + "'");
  return 0;
}
