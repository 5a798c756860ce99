tagjet /printer "Label1" /tray 0 /copies 2 /objdata "cikkszam=A100" "/w/cimke.lwl"
tagjet /printer "Label1" /tray 0 /copies 1 /objdata "cikkszam=B200" "/w/cimke.lwl"
tagjet /printer "Label1" /tray 0 /copies 3 /objdata "cikkszam=C300" "/w/cimke.lwl"
