#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure -j2 --timeout 300

# The Debian package, built from this build folder and checked as installed.
(cd .. && ./scripts/check-package.sh)

# The core suite once more on a throwaway PostgreSQL cluster (the server mode). Each test gets its
# own database, copied from one prepared in the run.
SERVER_SUITES='SchemaTest.*:EngineErrors.*:Database.*:SqlHelpers.*:ServerEntry.*:ServerDatabase.*:CopyDatabase.*:Archive.AServer*'
SERVER_SUITES+=':CodeTable*:Items.*:ItemSearch*:ItemCodeCorrection.*:ItemImport.*:PartnerTest.*:PartnerMobile.*'
SERVER_SUITES+=':StockCorrection.*:CountingProcesses.*:CashBox.*:Documents.*:Editor.*:Posting.*:PostingProcesses.*'
SERVER_SUITES+=':QuickTrade.*:Users.*:RightsGate.*:DocumentReportTest.*:Exports.*:WarrantyStore.*:DemoShop.*:MainPages.*'
SERVER_SUITES+=':LabelBatchTest.*:SettingsEditTest.*:DatabaseList.*:SqlRunnerTest.*'
SERVER_SUITES+=':CashRegisterTest.*:RegisterSimulator.*'
SERVER_SUITES+=':ReportCommandTest.*'
SERVER_SUITES+=':LegacyImport.*'
SERVER_SUITES+=':ReportLayout.*'
SERVER_SUITES+=':SearchIndex*'
if ! command -v pg_virtualenv >/dev/null; then
  echo "PostgreSQL tests skipped: pg_virtualenv (postgresql-common) is not installed" >&2
  exit 0
fi
if ! why=$(pg_virtualenv -t true 2>&1); then
  echo "PostgreSQL tests skipped: the throwaway cluster did not start: $why" >&2
  exit 0
fi
# -t: a cluster of its own in a temporary folder, so runs side by side do not meet. fsync off: the
# cluster is thrown away, durability is the file engine's test.
pg_virtualenv -t -o fsync=off -o synchronous_commit=off -o full_page_writes=off \
  env MIRABOX_TEST_PG='postgresql:///postgres' QT_QPA_PLATFORM=offscreen SERVER_SUITES="$SERVER_SUITES" \
  bash -c './tests/core_tests --gtest_filter="$SERVER_SUITES" --gtest_brief=1 &&
           ./tests/ui_tests --gtest_filter="ListTest.*:SqlWindowTest.*:LegacyWindow.*" --gtest_brief=1'
