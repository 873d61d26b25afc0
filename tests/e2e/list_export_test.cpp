// The list download through the real program over a small imported portal:
// the exact bytes of a small list (captions, a date, a decimal with
// thousands, text that needs quoting, formula-like text, a null), the
// headers of the download, the visitors it refuses, the filters and sort
// keys of the list page, the cap on records, and the list page's link to it.
#include <gtest/gtest.h>

#include "e2e/imported_portal.h"

namespace tessaro::testing {
namespace {

const std::string kItem = "%7B33333333-0000-0000-0000-000000000001%7D";
const std::string kOtherRolesItem = "%7B33333333-0000-0000-0000-000000000002%7D";
const std::string kBom = "\xEF\xBB\xBF";

const char* const kPortalXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<TessaroModel Format="1">
  <Definitions>
    <Connection CommandTimeout="30" R_ConnectionString="Driver=SQLite3;Database=zbozi.db;NoCreat=1;StepAPI=1" RW_ConnectionString="" SupportsCatalogs="False"/>
    <ApplicationTypes ElementClass="TApplicationType" Count="1">
      <ApplicationType>
        <InstanceID>{11111111-0000-0000-0000-000000000001}</InstanceID>
        <TypeName>Sklad</TypeName>
        <ParamTypeDefs ElementClass="TParamTypeDef" Count="1">
          <ParamTypeDef>
            <InstanceID>{55555555-0000-0000-0000-000000000001}</InstanceID>
            <detApplicationTypeID>{11111111-0000-0000-0000-000000000001}</detApplicationTypeID>
            <detParamEditorID>{FBCD7C44-BF53-41C5-BB45-666E395FAC2D}</detParamEditorID>
            <ParamTypeName>Text</ParamTypeName>
            <IsHtmlFilterParam>True</IsHtmlFilterParam>
            <ParamDataType>ftString</ParamDataType>
          </ParamTypeDef>
        </ParamTypeDefs>
        <ApplicationRoles ElementClass="TApplicationRole" Count="2">
          <ApplicationRole>
            <InstanceID>{22222222-0000-0000-0000-000000000001}</InstanceID>
            <detApplicationTypeID>{11111111-0000-0000-0000-000000000001}</detApplicationTypeID>
            <RoleName>Skladník</RoleName>
            <EvidenceItems ElementClass="TEvidenceItem" Count="3">
              <EvidenceItem>
                <InstanceID>{33333333-0000-0000-0000-000000000003}</InstanceID>
                <detApplicationRoleID>{22222222-0000-0000-0000-000000000001}</detApplicationRoleID>
                <EvidenceName>Chybí</EvidenceName>
                <ParametrizedSelectClause Count="1"><Item0>select * from chybi</Item0></ParametrizedSelectClause>
              </EvidenceItem>
              <EvidenceItem>
                <InstanceID>{33333333-0000-0000-0000-000000000004}</InstanceID>
                <detApplicationRoleID>{22222222-0000-0000-0000-000000000001}</detApplicationRoleID>
                <EvidenceName>Přetečení</EvidenceName>
                <ParametrizedSelectClause Count="1"><Item0>select nazev, case when id = 3 then abs(-9223372036854775807 - 1) else id end as cislo from zbozi order by id</Item0></ParametrizedSelectClause>
                <ProducerTemplate><Columns Count="2">
                  <Item0><FieldName>nazev</FieldName><Title><Caption>Název</Caption></Title></Item0>
                  <Item1><FieldName>cislo</FieldName><Title><Caption>Číslo</Caption></Title></Item1>
                </Columns></ProducerTemplate>
              </EvidenceItem>
              <EvidenceItem>
                <InstanceID>{33333333-0000-0000-0000-000000000001}</InstanceID>
                <detApplicationRoleID>{22222222-0000-0000-0000-000000000001}</detApplicationRoleID>
                <EvidenceName>Zboží "na/skladě"</EvidenceName>
                <ParametrizedSelectClause Count="2">
                  <Item0>select id, nazev, cena, naskladneno, poznamka, skupina, 'Vyřídit' as akce from zbozi</Item0>
                  <Item1>where (:NAZEV is null or nazev like '%' || :NAZEV || '%') and (:SKUPINA is null or skupina = :SKUPINA) order by id</Item1>
                </ParametrizedSelectClause>
                <ColumnAttributes Count="5">
                  <Item0><FieldName>id</FieldName><IsVisible>False</IsVisible><RowIdentifier>True</RowIdentifier></Item0>
                  <Item1><FieldName>nazev</FieldName></Item1>
                  <Item2><FieldName>cena</FieldName><DisplayFormat>#,##0.00</DisplayFormat></Item2>
                  <Item3><FieldName>skupina</FieldName><IsVisible>False</IsVisible></Item3>
                  <Item4><FieldName>akce</FieldName><IDAction>{99999999-0000-0000-0000-000000000009}</IDAction></Item4>
                </ColumnAttributes>
                <ProducerTemplate>
                  <Columns Count="6">
                    <Item0><FieldName>id</FieldName><Title><Caption>Id</Caption></Title></Item0>
                    <Item1><FieldName>nazev</FieldName><Title><Caption>Název; zboží</Caption></Title></Item1>
                    <Item2><FieldName>cena</FieldName><Title><Caption>Cena</Caption></Title></Item2>
                    <Item3><FieldName>naskladneno</FieldName><Title><Caption>Naskladněno</Caption></Title></Item3>
                    <Item4><FieldName>poznamka</FieldName></Item4>
                    <Item5><FieldName>akce</FieldName><Title><Caption>Vyřídit</Caption></Title></Item5>
                  </Columns>
                </ProducerTemplate>
                <ParamDefs ElementClass="TParamDef" Count="1">
                  <ParamDef>
                    <InstanceID>{77777777-0000-0000-0000-000000000001}</InstanceID>
                    <detEvidenceItemID>{33333333-0000-0000-0000-000000000001}</detEvidenceItemID>
                    <detParamTypeDefID>{55555555-0000-0000-0000-000000000001}</detParamTypeDefID>
                    <ParamName>NAZEV</ParamName>
                    <ParamDisplayName>Název</ParamDisplayName>
                    <ParamDataType>ftString</ParamDataType>
                  </ParamDef>
                </ParamDefs>
              </EvidenceItem>
            </EvidenceItems>
          </ApplicationRole>
          <ApplicationRole>
            <InstanceID>{22222222-0000-0000-0000-000000000002}</InstanceID>
            <detApplicationTypeID>{11111111-0000-0000-0000-000000000001}</detApplicationTypeID>
            <RoleName>Jiná role</RoleName>
            <EvidenceItems ElementClass="TEvidenceItem" Count="1">
              <EvidenceItem>
                <InstanceID>{33333333-0000-0000-0000-000000000002}</InstanceID>
                <detApplicationRoleID>{22222222-0000-0000-0000-000000000002}</detApplicationRoleID>
                <EvidenceName>Cizí</EvidenceName>
                <ParametrizedSelectClause Count="1"><Item0>select id from zbozi</Item0></ParametrizedSelectClause>
              </EvidenceItem>
            </EvidenceItems>
          </ApplicationRole>
        </ApplicationRoles>
      </ApplicationType>
    </ApplicationTypes>
  </Definitions>
  <UserData>
    <Connection CommandTimeout="60" R_ConnectionString="Driver=SQLite3;Database=zbozi.db;NoCreat=1;StepAPI=1" RW_ConnectionString=""/>
    <UserAccounts ElementClass="TUserAccount" Count="1">
      <UserAccount>
        <InstanceID>{44444444-0000-0000-0000-000000000001}</InstanceID>
        <Username>jan</Username>
        <Password>heslo</Password>
        <AccountName>Jan Novák</AccountName>
        <detApplicationRoleID>{22222222-0000-0000-0000-000000000001}</detApplicationRoleID>
      </UserAccount>
    </UserAccounts>
  </UserData>
</TessaroModel>
)";

// Four goods: one of each kind of value a download must carry over intact.
const char* const kData =
    "CREATE TABLE zbozi (id INTEGER PRIMARY KEY, nazev VARCHAR(40), cena DOUBLE, naskladneno DATE,\n"
    "  poznamka VARCHAR(80), skupina INTEGER);\n"
    "INSERT INTO zbozi VALUES (1, 'Rýč', 1489.5, '2024-03-05', 'Ostrý; \"kovaný\"\nnový', 1),\n"
    "  (2, 'Motyka', -259, '2023-12-31', '=HYPERLINK(\"http://x\")', 1),\n"
    "  (3, 'Čerpadlo', NULL, NULL, '-5+3', 2), (4, 'Konev', -12.25, '2024-01-09', '@SUM(A1)', 2);\n";

class ListExport : public ImportedPortalSuite<ListExport> {
 protected:
  static void SetUpTestSuite() {
    site = new Deployment();
    site->WriteFile("tessaro0.ini",
                    "[OPTIONS]\npath_to_templates=templates\npgLOGIN=login.html\npgLOGOK=logok.html\n"
                    "pgTABULKA=list.html\npgERROR=error.html\nExportMaxRows=3\n");
    site->WriteFile("templates/error.html", "ERROR <#tag_errorstatus>: <#tag_errormessage>\n");
    site->WriteFile("templates/login.html", "LOGIN FORM\n");
    site->WriteFile("templates/logok.html", "OK\n");
    site->WriteFile("templates/list.html", "<a href=\"<#tag_export_link>\">CSV</a>\n");
    site->WriteFile("portal.xml", kPortalXml);
    site->WriteFile("data.sql", kData);
    ImportWithDatabase();
  }

  static CgiResponse Export(const std::string& query, const std::string& cookies = "") {
    return site->Get("/ExportList", query, VisitorEnv(cookies));
  }
  // The first field of every record line, after the captions.
  static std::string Names(const std::string& csv) {
    std::string names;
    size_t at = csv.find("\r\n");
    while (at != std::string::npos && at + 2 < csv.size()) {
      at += 2;
      names += csv.substr(at, csv.find(';', at) - at) + "|";
      at = csv.find("\r\n", at);
    }
    return names;
  }
};

// Captions of the shown columns (a column without a caption is named by its
// field; a record link that shows the same text in every row is no data),
// Czech dates and decimals without thousands, RFC 4180 quoting,
// formulas shown as text while numbers stay numbers, a null as nothing, and
// the last line that says the cap of three records was reached.
TEST_F(ListExport, WritesTheListAsCzechCsv) {
  CgiResponse r = Export("ID=" + kItem);
  ASSERT_EQ(r.status_text, "200 OK") << r.body;
  EXPECT_EQ(r.Header("Content-Type"), "text/csv; charset=utf-8");
  EXPECT_EQ(r.Header("Content-Disposition"),
            "attachment; filename=\"Zbozi _na_sklade_.csv\"; "
            "filename*=UTF-8''Zbo%C5%BE%C3%AD%20%22na_sklad%C4%9B%22.csv");
  EXPECT_EQ(r.body, kBom +
                        "\"Název; zboží\";Cena;Naskladněno;poznamka\r\n"
                        "Rýč;1489,50;5.3.2024;\"Ostrý; \"\"kovaný\"\"\nnový\"\r\n"
                        "Motyka;-259,00;31.12.2023;\"'=HYPERLINK(\"\"http://x\"\")\"\r\n"
                        "Čerpadlo;;;'-5+3\r\n"
                        "Výpis je zkrácen na prvních 3 záznamů.\r\n");
  EXPECT_TRUE(r.Cookies().empty()) << "a download leaves the visitor's trail alone";
}

// The list page's filter and sort keys choose and order the records; a sort
// key that is no field of the list is ignored, a filter value is only ever
// a value.
TEST_F(ListExport, HonoursTheListsFiltersAndSorting) {
  const struct {
    std::string query, names;
  } cases[] = {
      {"&SKUPINA=2", "Čerpadlo|Konev|"},
      {"&NAZEV=o&sort_by0=cena", "Čerpadlo|Motyka|Konev|"},
      {"&sort_by0=skupina&sort_desc0=y&sort_by1=nazev", "Čerpadlo|Konev|Motyka|"},
      {"&sort_by0=nazev%3B%20DROP%20TABLE%20zbozi", "Rýč|Motyka|Čerpadlo|"},
      {"&NAZEV=%27%20or%201%3D1%20--", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    CgiResponse r = Export("ID=" + kItem + c.query);
    ASSERT_EQ(r.body.rfind(kBom, 0), 0u) << r.body;
    EXPECT_EQ(Names(r.body.substr(0, r.body.find("Výpis je"))), c.names);
  }
}

TEST_F(ListExport, RefusesVisitorsTheListRefuses) {
  for (const std::string& query : {"ID=" + kOtherRolesItem, std::string("ID=%7Bnone%7D"), std::string()}) {
    SCOPED_TRACE(query);
    CgiResponse r = Export(query);
    EXPECT_NE(r.body.find("LOGIN FORM"), std::string::npos) << r.body;
    EXPECT_EQ(r.Header("Content-Disposition"), "");
  }
  EXPECT_NE(Export("ID=" + kItem, kPortalTestSession).body.find("LOGIN FORM"), std::string::npos)
      << "nobody logged in";
}

// A list whose SQL fails gets the error page, not a download; one that
// fails after its first records (SQLite reads them as they are asked for)
// ends with a line that says the download is incomplete.
TEST_F(ListExport, ADatabaseErrorIsNeverAQuietlyShortFile) {
  CgiResponse missing = Export("ID=%7B33333333-0000-0000-0000-000000000003%7D");
  EXPECT_EQ(missing.body.rfind("ERROR ", 0), 0u) << missing.body;
  EXPECT_EQ(missing.Header("Content-Disposition"), "");

  CgiResponse overflow = Export("ID=%7B33333333-0000-0000-0000-000000000004%7D");
  EXPECT_EQ(overflow.body, kBom +
                               "Název;Číslo\r\n"
                               "Rýč;1\r\n"
                               "Motyka;2\r\n"
                               "Výpis byl přerušen chybou při čtení záznamů.\r\n");
}

// The list page links to the download of what it shows: its item, filters
// and sort keys, URL-encoded and escaped for the attribute, without the
// paging and the buttons.
TEST_F(ListExport, ListPageLinksToItsDownload) {
  CgiResponse r = site->Get("/ShowList", "ID=" + kItem + "&NAZEV=%C4%8C%22%3E&sort_by0=cena&page_no=2&rows=1&btn_1=OK",
                            VisitorEnv());
  EXPECT_EQ(r.body,
            "<a href=\"http://localhost/tessaro.cgi/ExportList?ID=%7b33333333-0000-0000-0000-000000000001%7d"
            "&amp;NAZEV=%c4%8c%22%3e&amp;sort_by0=cena\">CSV</a>\n");
}

}  // namespace
}  // namespace tessaro::testing
