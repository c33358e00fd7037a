message(FATAL_ERROR "${TOOL} was not found when the build was configured: install the packages of "
  "scripts/packages.txt (bash scripts/setup.sh) and configure again")
