tagjet /printer "P" /tray 0 /copies 2 /objdata "cikkszam=A100" /objdata "cikkszam_nev=Csavar" /objdata "kisker_ar=1 300" /objdata "megjegyzes=els‹" "/w/c.lwl"
tagjet /printer "P" /tray 0 /copies 1 /objdata "cikkszam=A100" /objdata "cikkszam_nev=Csavar" /objdata "kisker_ar=1 250" /objdata "megjegyzes=m sodik" "/w/c.lwl"
