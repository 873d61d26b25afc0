-- Loaded on PostgreSQL before schema.sql: the column types that the schema
-- names as SQLite's ODBC driver knows them, as PostgreSQL's own types.
CREATE DOMAIN longvarbinary AS bytea;
