// What downloading a whole list costs: the whole program answering
// /ExportList for a list of 100,000 orders (five columns: text, Czech text,
// date, decimal with a display format, plus the hidden row identifier) in a
// SQLite database, for a logged-in visitor, written to /dev/null. Once as the
// database returns it (read through a forward-only cursor, written as it is
// read) and once sorted by a text column (read whole, sorted in memory).
// Prints the median time and the largest peak memory of the process.
//
//   list_export_bench BUILD_DIR [ROWS] [RUNS]   (BUILD_DIR holds tessaro.cgi
//                                                and tessaro-admin)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kPortalXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<TessaroModel Format="1"><Definitions>
<Connection CommandTimeout="30" R_ConnectionString="Driver=SQLite3;Database=orders.db;NoCreat=1;StepAPI=1" RW_ConnectionString="" SupportsCatalogs="False"/>
<ApplicationTypes ElementClass="TApplicationType" Count="1"><ApplicationType>
<InstanceID>{11111111-0000-0000-0000-000000000001}</InstanceID><TypeName>Bench</TypeName>
<ApplicationRoles ElementClass="TApplicationRole" Count="1"><ApplicationRole>
<InstanceID>{22222222-0000-0000-0000-000000000001}</InstanceID>
<detApplicationTypeID>{11111111-0000-0000-0000-000000000001}</detApplicationTypeID><RoleName>Bench</RoleName>
<EvidenceItems ElementClass="TEvidenceItem" Count="1"><EvidenceItem>
<InstanceID>{33333333-0000-0000-0000-000000000001}</InstanceID>
<detApplicationRoleID>{22222222-0000-0000-0000-000000000001}</detApplicationRoleID><EvidenceName>Objednávky</EvidenceName>
<ParametrizedSelectClause Count="1"><Item0>select id, number, customer, ordered_on, total from orders order by id</Item0></ParametrizedSelectClause>
<ColumnAttributes Count="2">
<Item0><FieldName>id</FieldName><IsVisible>False</IsVisible><RowIdentifier>True</RowIdentifier></Item0>
<Item1><FieldName>total</FieldName><DisplayFormat>#,##0.00</DisplayFormat></Item1>
</ColumnAttributes>
<ProducerTemplate><Columns Count="5">
<Item0><FieldName>id</FieldName><Title><Caption>Id</Caption></Title></Item0>
<Item1><FieldName>number</FieldName><Title><Caption>Číslo</Caption></Title></Item1>
<Item2><FieldName>customer</FieldName><Title><Caption>Zákazník</Caption></Title></Item2>
<Item3><FieldName>ordered_on</FieldName><Title><Caption>Objednáno</Caption></Title></Item3>
<Item4><FieldName>total</FieldName><Title><Caption>Celkem</Caption></Title></Item4>
</Columns></ProducerTemplate>
</EvidenceItem></EvidenceItems></ApplicationRole></ApplicationRoles></ApplicationType></ApplicationTypes></Definitions>
<UserData><Connection CommandTimeout="30" R_ConnectionString="Driver=SQLite3;Database=orders.db;NoCreat=1;StepAPI=1" RW_ConnectionString=""/>
<UserAccounts ElementClass="TUserAccount" Count="1"><UserAccount>
<InstanceID>{44444444-0000-0000-0000-000000000001}</InstanceID><Username>bench</Username><Password>bench</Password>
<detApplicationRoleID>{22222222-0000-0000-0000-000000000001}</detApplicationRoleID></UserAccount></UserAccounts>
</UserData></TessaroModel>
)";

struct TRun {
  double ms = 0;
  long peak_kb = 0;
};

// Runs `program` with `env`, standard input from `input` and standard output
// into `output`: the time from start to exit and the process's peak memory.
// The child is forked, not spawned sharing this process's memory: a process
// starts its peak from the memory it was made from, and this one should
// count for nothing.
TRun RunOnce(const std::string& program, const std::vector<std::string>& env, const std::string& input,
             const std::string& output) {
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    std::exit(1);
  }
  if (pid == 0) {
    const int in = open(input.c_str(), O_RDONLY);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(127);
    execve(program.c_str(), argv, envp.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s did not exit cleanly (status %d)\n", program.c_str(), status);
    std::exit(1);
  }
  return {std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss};
}

std::string ReadWhole(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s BUILD_DIR [ROWS] [RUNS]\n", argv[0]);
    return 2;
  }
  const std::string build = std::filesystem::absolute(argv[1]).string();
  const int rows = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100000;
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  std::string dir = std::string(P_tmpdir) + "/tessaro-export-XXXXXX";
  if (!mkdtemp(dir.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string program = dir + "/tessaro.cgi";
  std::filesystem::copy_file(build + "/tessaro.cgi", program);
  std::filesystem::create_directories(dir + "/templates");
  Write(dir + "/tessaro0.ini", "[OPTIONS]\npath_to_templates=templates\npgLOGIN=login.html\npgLOGOK=logok.html\n"
                               "ExportMaxRows=0\n");
  Write(dir + "/templates/login.html", "LOGIN\n");
  Write(dir + "/templates/logok.html", "OK\n");
  Write(dir + "/portal.xml", kPortalXml);
  Run("cd '" + dir + "' && '" + build + "/tessaro-admin' import portal.xml . >/dev/null");
  Run("cd '" + dir +
      "' && sqlite3 orders.db \"CREATE TABLE orders (id INTEGER PRIMARY KEY, number VARCHAR(20), "
      "customer VARCHAR(60), ordered_on DATE, total DOUBLE); WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL "
      "SELECT g + 1 FROM s WHERE g < " +
      std::to_string(rows) +
      ") INSERT INTO orders SELECT g, printf('OBJ-%07d', g), printf('Zahradnictví Růžička %d s.r.o.', g % 500), "
      "date('2020-01-01', '+' || (g % 2000) || ' days'), (g * 37) % 1000000 / 10.0 FROM s;\"");

  // The portal's connection names its database relative to the folder, as
  // a web server runs a CGI program in its own folder.
  if (chdir(dir.c_str()) != 0) {
    std::perror(dir.c_str());
    return 1;
  }
  const std::string session = "ZNKSESSIONID=%7b6F9619FF-8B86-D011-B42D-00C04FC964FF%7d";
  const std::vector<std::string> common = {"SERVER_PROTOCOL=HTTP/1.1", "SCRIPT_NAME=/tessaro.cgi",
                                           "HTTP_HOST=localhost", "QMXDATA=" + dir + "/qmxdata",
                                           "ODBCSYSINI=" TESSARO_SOURCE_DIR "/scripts/odbc"};
  const std::string login_body = "USRNAME=bench&PSWD=bench&logdest=%2Fmain";
  Write(dir + "/login.txt", login_body);
  std::vector<std::string> login_env = common;
  login_env.insert(login_env.end(), {"REQUEST_METHOD=POST", "PATH_INFO=/CheckLogin", "HTTP_COOKIE=" + session,
                                     "CONTENT_TYPE=application/x-www-form-urlencoded",
                                     "CONTENT_LENGTH=" + std::to_string(login_body.size())});
  RunOnce(program, login_env, dir + "/login.txt", dir + "/out.bin");
  const std::string login = ReadWhole(dir + "/out.bin");
  const size_t at = login.find("ZNKCGIUSERID=");
  if (at == std::string::npos) {
    std::fprintf(stderr, "login failed:\n%s\n", login.c_str());
    return 1;
  }
  const std::string user_cookie = login.substr(at, login.find(';', at) - at);

  const struct {
    const char* name;
    std::string query;
  } cases[] = {{"as the database returns it", ""}, {"sorted by customer, then total", "&sort_by0=customer&sort_by1=total"}};
  for (const auto& c : cases) {
    std::vector<std::string> env = common;
    env.insert(env.end(), {"REQUEST_METHOD=GET", "PATH_INFO=/ExportList", "HTTP_COOKIE=" + session + "; " + user_cookie,
                           "QUERY_STRING=ID=%7B33333333-0000-0000-0000-000000000001%7D" + c.query});
    RunOnce(program, env, "/dev/null", dir + "/out.bin");
    size_t bytes = 0;
    {
      // Freed before the runs that count (see RunOnce).
      const std::string answer = ReadWhole(dir + "/out.bin");
      const long lines = std::count(answer.begin(), answer.end(), '\n');
      // The header block's lines, its blank line, the captions and one line a record.
      if (answer.find("text/csv") == std::string::npos || lines < rows + 2) {
        std::fprintf(stderr, "unexpected answer (%ld lines):\n%s\n", lines, answer.substr(0, 600).c_str());
        return 1;
      }
      bytes = answer.size();
    }
    std::vector<double> times;
    long peak_kb = 0;
    for (int i = 0; i < runs; ++i) {
      const TRun run = RunOnce(program, env, "/dev/null", "/dev/null");
      times.push_back(run.ms);
      peak_kb = std::max(peak_kb, run.peak_kb);
    }
    std::sort(times.begin(), times.end());
    std::printf("export of %d rows, %-32s median %7.1f ms, peak %6.1f MB, %zu bytes (%d runs)\n", rows, c.name,
                times[times.size() / 2], peak_kb / 1024.0, bytes, runs);
  }
  std::printf("export: goal under 1000 ms and 64 MB for 100000 rows\n");
  Run("rm -rf '" + dir + "'");
  return 0;
}
