# The plain-script baseline: connects ("CONNECTED" at columns 16-24) counted
# by day (columns 5-6) and hour (columns 8-9), printed as day, hour, count.
substr($0, 16, 9) == "CONNECTED" { n[substr($0, 5, 2) + 0, substr($0, 8, 2) + 0]++ }
END {
  for (d = 0; d <= 31; d++)
    for (h = 0; h <= 23; h++)
      if ((d, h) in n) print d, h, n[d, h]
}
