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

namespace {

using namespace tessaro::bench;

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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s BUILD_DIR [ROWS] [RUNS]\n", argv[0]);
    return 2;
  }
  const std::string build = std::filesystem::absolute(argv[1]).string();
  const int rows = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100000;
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  const std::string dir = MakePortalFolder(build, "export", kPortalXml, "ExportMaxRows=0\n");
  const std::string program = dir + "/tessaro.cgi";
  Run("sqlite3 orders.db \"CREATE TABLE orders (id INTEGER PRIMARY KEY, number VARCHAR(20), "
      "customer VARCHAR(60), ordered_on DATE, total DOUBLE); WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL "
      "SELECT g + 1 FROM s WHERE g < " +
      std::to_string(rows) +
      ") INSERT INTO orders SELECT g, printf('OBJ-%07d', g), printf('Zahradnictví Růžička %d s.r.o.', g % 500), "
      "date('2020-01-01', '+' || (g % 2000) || ' days'), (g * 37) % 1000000 / 10.0 FROM s;\"");
  const std::vector<std::string> common = CommonEnvironment(dir);
  const std::string session = kBenchSession;
  const std::string user_cookie = LogInBenchAccount(program, dir);

  const struct {
    const char* name;
    std::string query;
  } cases[] = {{"as the database returns it", ""}, {"sorted by customer, then total", "&sort_by0=customer&sort_by1=total"}};
  for (const auto& c : cases) {
    std::vector<std::string> env = common;
    env.insert(env.end(), {"REQUEST_METHOD=GET", "PATH_INFO=/ExportList", "HTTP_COOKIE=" + session + "; " + user_cookie,
                           "QUERY_STRING=ID=%7B33333333-0000-0000-0000-000000000001%7D" + c.query});
    RunCgi(program, env, "/dev/null", dir + "/out.bin");
    size_t bytes = 0;
    {
      // Freed before the runs that count (see RunCgi).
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
      const TRun run = RunCgi(program, env, "/dev/null", "/dev/null");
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
